/* The start-up floor: the least a program can do, start, print one line, exit. */
#include <stdio.h>

int main(void) {
  printf("NAVY BALLISTIC LIMIT\n");
  return 0;
}
