// The event program driven from outside through the shared end-to-end driver.
#pragma once

#include "e2e_program.h"

class EventProgram : public E2eProgram {
public:
    EventProgram() : E2eProgram(HATCH_EVENTS_PATH, "Hatch Events") {}
};
