/* The floor of the whole-process comparison: a plain C program, statically
 * linked, that does only the file work a conversion cannot avoid. It reads
 * each input file whole and writes an output of the given size, filled from
 * the input bytes. Given several files it does the same for each in turn:
 * the floor of a fleet converted by one process. An output named "-" is
 * standard output (the report of --diff and --check).
 *
 * Plain (the default), the output is created or truncated and written with
 * one write, and nothing is printed. Fair (--fair), each output gets the file
 * work setxfer does for it: the name is probed (lstat), the bytes go to an
 * exclusive temporary file in the output's folder (O_TMPFILE, named by
 * linkat once whole, where the system has it; else a short name created
 * with O_EXCL), which is then renamed over the output; a line on standard
 * output goes before the first file (the banner) and after each file, and a
 * closing line after several. Beside the C++ floor (floor.cpp, built like
 * setxfer) it shows what the C++ runtime's start-up costs.
 *
 *   setxfer-floor-c [--fair] INPUT OUTPUT SIZE [INPUT OUTPUT SIZE ...]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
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

static int say(const char* line) { return write_all(1, line, strlen(line)); }

/* The input file whole, in a buffer of at least one byte; its length in *len. */
static char* read_input(const char* name, size_t* len) {
  const int in = open(name, O_RDONLY);
  if (in < 0) return NULL;
  struct stat st;
  if (fstat(in, &st) != 0) {
    close(in);
    return NULL;
  }
  size_t cap = st.st_size > 0 ? (size_t)st.st_size + 1 : 1;
  size_t n = 0;
  char* input = malloc(cap);
  for (;;) {
    if (!input) break;
    if (n == cap) {
      char* more = realloc(input, cap *= 2);
      if (!more) {
        free(input);
        input = NULL;
        break;
      }
      input = more;
    }
    const ssize_t got = read(in, input + n, cap - n);
    if (got < 0) {
      free(input);
      input = NULL;
      break;
    }
    if (got == 0) break;
    n += (size_t)got;
  }
  close(in);
  if (input && n == 0) input[n++] = '\0';
  *len = n;
  return input;
}

/* Writes the output plainly: created or truncated, one write. */
static int write_plain(const char* name, const char* bytes, size_t size) {
  if (strcmp(name, "-") == 0) return write_all(1, bytes, size);
  const int out = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0) return 0;
  const int ok = write_all(out, bytes, size);
  return close(out) == 0 && ok;
}

/* Writes the output as setxfer does: the name probed, a temporary file in
 * its folder written whole, then renamed over it. */
static int write_fair(const char* name, const char* bytes, size_t size) {
  if (strcmp(name, "-") == 0) return write_all(1, bytes, size);
  struct stat st;
  if (lstat(name, &st) == 0 || errno != ENOENT) return 0; /* the benchmark's outputs never exist */
  char dir[4096];
  const char* slash = strrchr(name, '/');
  const size_t dir_len = slash ? (size_t)(slash - name) + 1 : 0;
  if (dir_len + 32 > sizeof dir) return 0;
  memcpy(dir, name, dir_len);
  dir[dir_len] = '\0';
  char tmp[4096 + 32];
  static unsigned counter;
  snprintf(tmp, sizeof tmp, "%s.%x-%x.tmp", dir, (unsigned)getpid() & 0xFFFFFU, counter++);
  int fd = open(dir_len ? dir : ".", O_TMPFILE | O_WRONLY, 0666);
  const int unnamed = fd >= 0;
  if (!unnamed) fd = open(tmp, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return 0;
  int ok = write_all(fd, bytes, size);
  if (ok && unnamed) {
    char self[64];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    ok = linkat(AT_FDCWD, self, AT_FDCWD, tmp, AT_SYMLINK_FOLLOW) == 0;
  }
  ok = close(fd) == 0 && ok;
  ok = ok && rename(tmp, name) == 0;
  if (!ok) unlink(tmp);
  return ok;
}

/* Reads one input and writes its output; 0 when that failed. */
static int convert(const char* in_name, const char* out_name, size_t size, int fair) {
  size_t len = 0;
  char* input = read_input(in_name, &len);
  if (!input) return 0;
  char* output = malloc(size > 0 ? size : 1);
  if (!output) {
    free(input);
    return 0;
  }
  for (size_t at = 0; at < size;) {
    const size_t n = size - at < len ? size - at : len;
    memcpy(output + at, input, n);
    at += n;
  }
  free(input);
  const int ok = fair ? write_fair(out_name, output, size) : write_plain(out_name, output, size);
  free(output);
  return ok;
}

int main(int argc, char** argv) {
  int first = 1;
  const int fair = argc > 1 && strcmp(argv[1], "--fair") == 0;
  if (fair) ++first;
  if (argc - first < 3 || (argc - first) % 3 != 0) {
    static const char usage[] = "usage: setxfer-floor-c [--fair] INPUT OUTPUT SIZE [INPUT OUTPUT SIZE ...]\n";
    write_all(2, usage, sizeof usage - 1);
    return 2;
  }
  const int files = (argc - first) / 3;
  if (fair) say("Version: the floor of the comparison\n");
  int converted = 0;
  for (int i = first; i + 2 < argc; i += 3) {
    const int ok = convert(argv[i], argv[i + 1], strtoul(argv[i + 2], NULL, 10), fair);
    converted += ok;
    if (fair && strcmp(argv[i + 1], "-") != 0) {
      char line[8192];
      if (files > 1) {
        snprintf(line, sizeof line, "%s -> %s\n", argv[i], argv[i + 1]);
      } else {
        snprintf(line, sizeof line, "A new file has been created: %s\n", argv[i + 1]);
      }
      say(line);
    }
  }
  if (fair && files > 1) {
    char line[128];
    snprintf(line, sizeof line, "%d files: %d converted, 0 skipped, %d failed\n", files, converted, files - converted);
    say(line);
  }
  return converted == files ? 0 : 1;
}
