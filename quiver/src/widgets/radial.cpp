// What the radial widgets share: their slot tables and when the slots are
// timed (see q_radial.h).
#include "quiver.h"

#include "q_radial.h"

#include "ambit_fatal.h"

#include <cstdio>
#include <cstdlib>

QRadialTable &q_radial_table(QRadialTable *&table) {
    if (table == nullptr) {
        table = static_cast<QRadialTable *>(std::calloc(1, sizeof(QRadialTable)));
        if (table == nullptr)
            ambit_fatal("quiver: no memory for the radial widgets' %zu bytes\n", sizeof *table);
    }
    return *table;
}

namespace {

QRadialTable *g_tables[Q_RADIAL_FAMILIES] = {};

}  // namespace

QRadialTable *q_radial_begin(QRadialFamily family, const HInputState *input, void *id) {
    if (input->mode != HAM_DRAW && input->mode != HAM_EVENT && input->mode != HAM_MAIN)
        return nullptr;
    QRadialTable &table = q_radial_table(g_tables[family]);
    table.call(input, id);
    // The select's popup runs its own opening time.
    if (input->mode == HAM_MAIN && family != Q_RADIAL_SELECT) table.time(input, Q_RADIAL_SPEED);
    return &table;
}

const QSlotCycle &q_radial_slots(QRadialFamily family) { return q_radial_table(g_tables[family]); }

void q_radial_reset(QRadialFamily family) { q_radial_table(g_tables[family]) = QRadialTable{}; }
