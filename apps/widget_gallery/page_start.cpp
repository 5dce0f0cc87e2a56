// The first page: what the gallery is and how to move between pages.
#include "gallery.h"

void gallery_page_start(GalleryContext *context) {
    if (context->input->mode != HAM_DRAW) return;
    float y = context->aspect * 0.5f;
    gallery_label(-0.9f, y, "Widget gallery");
    gallery_label(-0.9f, y - 0.1f, "Click a tab above, or press Page Up / Page Down,");
    gallery_label(-0.9f, y - 0.16f, "to show the next piece of the toolkit.");
    gallery_label(-0.9f, y - 0.22f, "Each piece edits a value of its own, shown beside it.");
}
