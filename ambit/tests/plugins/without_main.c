/* Test plug-in that lacks the entry point. */
int ambit_test_not_an_entry_point(void) { return 7; }
