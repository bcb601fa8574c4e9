/* A library with one export, loaded by the module tests from a path of their choosing. */
int pk_loose_module_answer(void) { return 42; }
