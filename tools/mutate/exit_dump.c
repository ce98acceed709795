/* Linked into every program of the coverage build (ld --wrap=_Exit): a program that ends with
   _Exit (the window ends so, under its program's thread) writes its counts first, as exit would. */
void __gcov_dump(void);
void __real__Exit(int code) __attribute__((noreturn));
void __wrap__Exit(int code) __attribute__((noreturn));

void __wrap__Exit(int code) {
  __gcov_dump();
  __real__Exit(code);
}
