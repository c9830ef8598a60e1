/*
 * Tests the lookups that turn result codes into text ids: password operation codes, with and
 * without the verify step's table, and the status ids shown after the device calls.
 */
#include "core/ResultTable.h"

#include <gtest/gtest.h>

using namespace results;

// Each listed negative code has its own id; with the second argument true the same ids hold except
// that -200 gives 0.
TEST(PasswordResultId, EveryTabledCodeHasItsText) {
    struct Case { int code; unsigned id; };
    const Case cases[] = {{-1, 165}, {-2, 169}, {-3, 166}, {-4, 170}, {-10, 167},
                          {-11, 171}, {-20, 168}, {-100, 172}, {-200, 173}};
    for (const Case& c : cases) {
        EXPECT_EQ(PasswordResultId(c.code), c.id) << c.code;
        // The verify step's table is the same but for its last row.
        EXPECT_EQ(PasswordResultId(c.code, true), c.code == -200 ? 0u : c.id) << c.code;
    }
}

// Success, positive codes and codes between or beyond the listed ones all give 0, meaning no text.
TEST(PasswordResultId, SuccessAndUnlistedCodesHaveNoText) {
    for (int code : {0, 1, -5, -21, -101, -199, -201, 200})
        EXPECT_EQ(PasswordResultId(code), 0u) << code;
}

// Each row passes one result to all four lookups: the current-device status, the select status
// with and without a name, and the main window's select status, where 0 means no text.
TEST(DeviceStatus, TextsAfterEachDeviceCall) {
    struct Case { int result; unsigned current, selectNamed, selectEmpty, main; };
    const Case cases[] = {
        {0, 142, 143, 142, 0},
        {-1, 144, 183, 183, 183},
        {-3, 145, 145, 145, 145},
        {-2, 141, 141, 141, 0},
        {7, 141, 141, 141, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurrentDeviceStatusId(c.result), c.current) << c.result;
        EXPECT_EQ(SelectDeviceStatusId(c.result, true), c.selectNamed) << c.result;
        EXPECT_EQ(SelectDeviceStatusId(c.result, false), c.selectEmpty) << c.result;
        EXPECT_EQ(MainSelectDeviceStatusId(c.result), c.main) << c.result;
    }
}
