/* Stands in for a library the program loads on first use: built under that
   library's soname, with none of its functions (see PkLibraryLoading.h). */
extern int pk_stand_in_library_has_no_functions;
