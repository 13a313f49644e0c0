#pragma once
// Runs a test with the process locale (C and C++) set to German, where the decimal separator is a
// comma; restores the old locale afterwards.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace engine_test {

class GermanLocale {
public:
    GermanLocale() : oldC_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE(active_) << "the de_DE.UTF-8 locale is missing (package locales-all)";
        if (active_) oldGlobal_ = std::locale::global(std::locale("de_DE.UTF-8"));
    }
    ~GermanLocale() {
        if (active_) std::locale::global(oldGlobal_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }
    GermanLocale(const GermanLocale&) = delete;
    GermanLocale& operator=(const GermanLocale&) = delete;

private:
    std::string oldC_;
    std::locale oldGlobal_;
    bool active_ = false;
};

}  // namespace engine_test
