#include <cstdio>

int main(int argc, char** argv) {
  std::puts("glidepath " GP_VERSION);
  return 0;
}
