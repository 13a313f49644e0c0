#pragma once
// The common screens that one test program tries the window on, each run on an X server of one
// screen's size: every test is registered once for every screen, in a suite named after it
// ("Screen1366x768"), and a run takes the screen whose suite its filter names. The build lists the
// screens in MONDREL_TEST_SCREENS: "<size>:<level a first start picks>:<levels chosen after it>"
// each, apart by spaces ("1366x768:0:1,2,0").
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace windowtest {

struct Screen {
    std::string size;  // "1366x768"
    int firstLevel = -1;
    std::vector<int> levels;  // chosen in Preferences after the first start, in this order

    std::string suite() const { return "Screen" + size; }
    // The X server's screen: the size at 24 bits a pixel.
    std::string server() const { return size + "x24"; }
};

inline const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = [] {
        std::vector<Screen> parsed;
        std::istringstream rows(MONDREL_TEST_SCREENS);
        std::string row;
        while (rows >> row) {
            Screen screen;
            std::istringstream fields(row);
            std::string firstLevel, levels;
            std::getline(fields, screen.size, ':');
            std::getline(fields, firstLevel, ':');
            std::getline(fields, levels);
            screen.firstLevel = std::stoi(firstLevel);
            std::istringstream list(levels);
            for (std::string level; std::getline(list, level, ',');) screen.levels.push_back(std::stoi(level));
            parsed.push_back(screen);
        }
        return parsed;
    }();
    return all;
}

inline const Screen*& chosenScreen() {
    static const Screen* chosen = nullptr;
    return chosen;
}

// The screen of this run; chooseScreenOfTheFilter() picked it.
inline const Screen& screen() { return *chosenScreen(); }

// Picks the one screen whose suite the test filter names; false, and why on standard error, when it
// names none or several.
inline bool chooseScreenOfTheFilter() {
    const std::string filter = testing::GTEST_FLAG(filter);
    for (const Screen& candidate : screens()) {
        if (filter.find(candidate.suite() + ".") == std::string::npos) continue;
        if (chosenScreen()) {
            std::fprintf(stderr, "the filter %s names several screens; run one screen's tests at a time\n", filter.c_str());
            return false;
        }
        chosenScreen() = &candidate;
    }
    if (!chosenScreen())
        std::fprintf(stderr, "the filter %s names no screen; run one screen's tests, as --gtest_filter=%s.*\n",
                     filter.c_str(), screens().front().suite().c_str());
    return chosenScreen() != nullptr;
}

class ScreenTest : public testing::Test {
public:
    explicit ScreenTest(void (*body)()) : body_(body) {}
    void TestBody() override { body_(); }

private:
    void (*body_)();
};

// Registers `body` as the test `name` in every screen's suite.
inline bool registerOnEveryScreen(const char* name, const char* file, int line, void (*body)()) {
    for (const Screen& screen : screens())
        testing::RegisterTest(screen.suite().c_str(), name, nullptr, nullptr, file, line,
                              [body]() -> testing::Test* { return new ScreenTest(body); });
    return true;
}

}  // namespace windowtest

// A test of the window on each of the screens, written as TEST writes one test.
#define SCREEN_TEST(name)                                                                                     \
    void name();                                                                                              \
    [[maybe_unused]] const bool name##Registered = windowtest::registerOnEveryScreen(#name, __FILE__, __LINE__, name); \
    void name()
