/* The true floor of the whole-process comparison: a plain C program,
 * statically linked, that does only the file work a conversion cannot avoid.
 * It reads the input file whole and writes an output of the given size,
 * filled from the input bytes, with one write, and prints nothing. Beside the
 * C++ floor (floor.cpp, built like setxfer) it shows what the C++ runtime's
 * start-up costs. Given several files it does the same for each in turn: the
 * floor of a fleet converted by one process.
 *
 *   setxfer-floor-c INPUT OUTPUT SIZE [INPUT OUTPUT SIZE ...]
 */
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w <= 0) return 0;
    p += w;
    n -= (size_t)w;
  }
  return 1;
}

/* Reads one input and writes its output; 0 when that failed. */
static int convert(const char* in_name, const char* out_name, size_t size) {
  const int in = open(in_name, O_RDONLY);
  if (in < 0) return 0;
  struct stat st;
  if (fstat(in, &st) != 0) return 0;
  size_t cap = st.st_size > 0 ? (size_t)st.st_size : 1;
  size_t len = 0;
  char* input = malloc(cap);
  if (!input) return 0;
  for (;;) {
    if (len == cap) {
      char* more = realloc(input, cap *= 2);
      if (!more) return 0;
      input = more;
    }
    const ssize_t got = read(in, input + len, cap - len);
    if (got < 0) return 0;
    if (got == 0) break;
    len += (size_t)got;
  }
  close(in);
  if (len == 0) input[len++] = '\0';

  char* output = malloc(size > 0 ? size : 1);
  if (!output) return 0;
  for (size_t at = 0; at < size;) {
    const size_t n = size - at < len ? size - at : len;
    memcpy(output + at, input, n);
    at += n;
  }
  free(input);

  const int out = open(out_name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 0;
  const int ok = write_all(out, output, size);
  free(output);
  return close(out) == 0 && ok;
}

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 1) % 3 != 0) {
    static const char usage[] = "usage: setxfer-floor-c INPUT OUTPUT SIZE [INPUT OUTPUT SIZE ...]\n";
    write_all(2, usage, sizeof usage - 1);
    return 2;
  }
  int status = 0;
  for (int i = 1; i + 2 < argc; i += 3) {
    if (!convert(argv[i], argv[i + 1], strtoul(argv[i + 2], NULL, 10))) status = 1;
  }
  return status;
}
