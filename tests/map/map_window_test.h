// The fixture of the map window's tests: a maps folder in a temporary folder, and a map window
// with its four bars made on the pick dialog's stand-in. Each test's SetUp writes its pictures
// and map files into maps_, then makes the map (the bars' windows are each test's own).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "map/kel_map.h"
#include "map/kel_map_bar.h"
#include "tests/map/map_test_support.h"
#include "testing/temp_folder_test.h"

namespace maptest {

class MapWindowTest : public testkit::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA("maps", nullptr));
        maps_ = PathOf("maps");
    }
    void TearDown() override {
        map_.reset();
        for (auto& bar : bars_) bar.reset();
        TempFolderTest::TearDown();
    }

    // The map and its four bars (left, right, top, bottom); the map's window is made visible
    // over `where` of the dialog stand-in.
    void MakeMap(const CRect& where = CRect(20, 20, 420, 320)) {
        map_ = std::make_unique<CKelMap>(maps_.c_str(), nullptr, nullptr, &dialog_);
        for (int i = 0; i < 4; ++i) bars_[i] = std::make_unique<CKelMapBar>(i + 1, map_.get(), maps_.c_str(), nullptr);
        map_->SetBars(bars_[0].get(), bars_[1].get(), bars_[2].get(), bars_[3].get());
        ASSERT_TRUE(map_->CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, where, &dialog_, 0));
    }

    DialogStandIn dialog_;
    std::string maps_;
    std::unique_ptr<CKelMap> map_;
    std::unique_ptr<CKelMapBar> bars_[4];
};

}  // namespace maptest
