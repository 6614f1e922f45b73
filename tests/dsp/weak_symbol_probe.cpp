// An entry point beside an inline function kept out of line, which the
// stand-alone check must refuse.
__attribute__((noinline)) inline int sharedHelper(int x) { return x * 3; }

void weakSymbolProbe(int* out) { *out = sharedHelper(*out); }
