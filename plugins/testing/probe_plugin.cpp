// Probe plug-ins for the plug-in host's tests. One source, built once per
// kind; each reports what it sees on standard output (my_stdout.txt of the
// program that loads it), where the tests read it.
#include "ambit.h"
#include "hatch.h"
#include "plugin_table.h"

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>

#define PROBE_MAIN 1
#define PROBE_SETTING 2
#define PROBE_WARP 3
#define PROBE_EVENT_PUMP 4
#define PROBE_VANTAGE 5
#define PROBE_NO_ENTRY 6
#define PROBE_CRASH 7

#if PROBE_KIND != PROBE_NO_ENTRY

namespace {

AmbitFunctionList *probe_table = nullptr;

template <typename F>
F probe_function(const char *name) {
    return reinterpret_cast<F>(plugin_table_find(probe_table, name));
}

#if PROBE_KIND == PROBE_MAIN
void probe_main(HInputState *input) { printf("MAIN %s %u\n", PROBE_NAME, input->frame_number); }
#endif

#if PROBE_KIND == PROBE_WARP
typedef void (*ProbeDraw)(uint, uint, uint, float *, boolean, float *);
// Two views, like the two eyes of a headset. PROBE_WARP_PLAN ("<draws>
// <result>") makes it draw fewer views and answer otherwise.
boolean probe_warp(HInputState *input) {
    ProbeDraw draw = probe_function<ProbeDraw>("hatch_plugin_application_draw");
    unsigned draws = 2, result = 1;
    if (const char *plan = getenv("PROBE_WARP_PLAN")) sscanf(plan, "%u %u", &draws, &result);
    printf("WARP %u\n", input->frame_number);
    if (draws > 0) draw(5, 1024, 1024, nullptr, TRUE, nullptr);
    if (draws > 1) draw(7, 0, 0, nullptr, TRUE, nullptr);
    return result != 0 ? TRUE : FALSE;
}
#endif

#if PROBE_KIND == PROBE_EVENT_PUMP
void probe_pump(HInputState *, void *, uint message, uintptr_t wparam, intptr_t) {
    printf("PUMP %u %lu\n", message, (unsigned long)wparam);
}
#endif

#if PROBE_KIND == PROBE_VANTAGE
void probe_vantage(float *position) {
    position[0] = 0.1f;
    position[1] = 0;
    position[2] = 0;
}
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) void *ambit_lib_main(AmbitFunctionList *table) {
    probe_table = table;
    printf("TABLE %s %p %u\n", PROBE_NAME, (void *)table, table->count);
#if PROBE_KIND == PROBE_MAIN
    probe_function<void (*)(HMainCallback)>("hatch_plugin_callback_set_main")(probe_main);
#elif PROBE_KIND == PROBE_SETTING
    typedef uint (*Create)(uint, const char *, uint, const char **);
    uint id = probe_function<Create>("hatch_settings_create")(5, "Probe Setting", 0, nullptr);
    printf("SETTING %u\n", id);
#elif PROBE_KIND == PROBE_WARP
    typedef void (*SetWarp)(HImageWarpCallback, const char *);
    probe_function<SetWarp>("hatch_plugin_callback_set_image_warp")(probe_warp, "Probe Warp");
#elif PROBE_KIND == PROBE_EVENT_PUMP
    typedef void (*SetPump)(uint, boolean, HEventPumpCallback);
    probe_function<SetPump>("hatch_plugin_callback_set_event_pump")((uint)-1, TRUE, probe_pump);
#elif PROBE_KIND == PROBE_VANTAGE
    typedef void (*SetVantage)(HViewVantageCallback, boolean);
    probe_function<SetVantage>("hatch_plugin_callback_set_view_vantage")(probe_vantage, TRUE);
#elif PROBE_KIND == PROBE_CRASH
    // Dies as a broken library does: what was printed must still be in the files.
    fprintf(stderr, "CRASH %s", PROBE_NAME);
#ifdef SIGKILL
    raise(SIGKILL);  // nothing gets to clean up, not even a sanitizer
#else
    abort();  // Windows has no SIGKILL
#endif
#endif
    return nullptr;
}

#else

// A library that is no plug-in: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int probe_not_an_entry(void) { return 1; }

#endif
