#pragma once
// A character vector whose strings are made when first asked for, as R's
// ALTREP classes allow: the object's data2 holds the plain character vector
// once made. What every such class of the package does alike is here, around
// the function that makes the strings (`Made`, which also keeps them in
// data2); each class gives its length, its elements and how it shows itself.

#include <Rinternals.h>
#include <R_ext/Altrep.h>
#include <R_ext/Rdynload.h>

template <SEXP (*Made)(SEXP)>
struct MadeStrings {
  static void* dataptr(SEXP x, Rboolean) {
    return const_cast<SEXP*>(STRING_PTR_RO(Made(x)));
  }

  static const void* dataptr_or_null(SEXP x) {
    SEXP text = R_altrep_data2(x);
    return text == R_NilValue ? nullptr : STRING_PTR_RO(text);
  }

  static void set_elt(SEXP x, R_xlen_t i, SEXP value) {
    SET_STRING_ELT(Made(x), i, value);
  }

  // No state of its own: R saves the object as the plain character vector it
  // stands for, which any R reads back, with or without this package.
  static SEXP serialized_state(SEXP) { return nullptr; }

  static R_altrep_class_t make_class(const char* name, DllInfo* dll,
                                     R_xlen_t (*length)(SEXP),
                                     SEXP (*elt)(SEXP, R_xlen_t),
                                     Rboolean (*inspect)(SEXP, int, int, int,
                                                         void (*)(SEXP, int, int, int))) {
    R_altrep_class_t made = R_make_altstring_class(name, "pedscreen", dll);
    R_set_altrep_Length_method(made, length);
    R_set_altrep_Inspect_method(made, inspect);
    R_set_altrep_Serialized_state_method(made, serialized_state);
    R_set_altvec_Dataptr_method(made, dataptr);
    R_set_altvec_Dataptr_or_null_method(made, dataptr_or_null);
    R_set_altstring_Elt_method(made, elt);
    R_set_altstring_Set_elt_method(made, set_elt);
    return made;
  }
};
