// Waiting for something another thread or process does, with a bound.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

// Calls test every few milliseconds until it returns true or the patience is
// spent; whether it did.
template <class Test>
bool wait_until(Test test, std::chrono::milliseconds patience = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    while (!test()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Polls a getter of new malloc'ed strings (as a frame loop polls one) until
// it gives one; that string, freed, or "(null)" when none came in time.
inline std::string poll_string(char *(*get)(void)) {
    std::string got = "(null)";
    wait_until([&] {
        char *text = get();
        if (text != nullptr) got = text;
        std::free(text);
        return text != nullptr;
    });
    return got;
}
