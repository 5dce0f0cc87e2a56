// What the radial widgets share: their slot tables and when the slots are
// timed (see q_radial.h).
#include "quiver.h"

#include "q_radial.h"

#include <cstdio>
#include <cstdlib>

QRadialTable &q_radial_table(QRadialTable *&table) {
    if (table == nullptr) {
        table = static_cast<QRadialTable *>(std::calloc(1, sizeof(QRadialTable)));
        if (table == nullptr) {
            std::printf("quiver: no memory for the radial widgets' %zu bytes\n", sizeof *table);
            std::exit(0);
        }
    }
    return *table;
}

void q_radial_call(QRadialTable &table, const HInputState *input, void *id) {
    table.call(input, id);
    if (input->mode == HAM_MAIN) table.time(input, Q_RADIAL_SPEED);
}
