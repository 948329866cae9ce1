/*
 * Makes the pick dialog's map container: a factory held in a function-local static, when it is
 * set, takes the place of the map view's own, and each scoped holder puts back whatever factory it
 * replaced.
 */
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
    return MakeMapViewContainer(args);
}

ScopedPickMapContainerFactory::ScopedPickMapContainerFactory(PickMapContainerFactory factory)
    : previous_(std::exchange(Override(), std::move(factory))) {}

ScopedPickMapContainerFactory::~ScopedPickMapContainerFactory() { Override() = std::move(previous_); }
