// The target that makes the libraries' shared precompiled header (pk_lib_pch in
// CMakeLists.txt); it has no code of its own.
