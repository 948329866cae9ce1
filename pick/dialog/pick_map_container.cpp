#include "pick/dialog/pick_map_container.h"

#include <utility>

namespace {

PickMapContainerFactory& Override() {
    static PickMapContainerFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<PickMapContainer> CreatePickMapContainer(const PickMapContainerArgs& args) {
    if (Override()) return Override()(args);
    // The map view makes its container here once it is built.
    return nullptr;
}

ScopedPickMapContainerFactory::ScopedPickMapContainerFactory(PickMapContainerFactory factory)
    : previous_(std::exchange(Override(), std::move(factory))) {}

ScopedPickMapContainerFactory::~ScopedPickMapContainerFactory() { Override() = std::move(previous_); }
