// Deliberately not freestanding: the freestanding check must refuse it.

void copySamples(float* to, const float* from, unsigned long count) {
    __builtin_memcpy(to, from, count * sizeof(float));  // a variable length: a call to memcpy
}

static float table = static_cast<float>(__builtin_sqrt(static_cast<double>(reinterpret_cast<__INTPTR_TYPE__>(&table))));
float tableValue() { return table; }  // a static constructor that calls sqrt
