// The executable that makes the test executables' shared precompiled header
// (pk_test_pch in cmake/PkProject.cmake); it has no tests of its own.
