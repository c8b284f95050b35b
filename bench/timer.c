/* Times whole processes for the whole-process comparison (run.sh): each
 * command is started with posix_spawn, standard input from /dev/null and
 * standard output and error to /dev/null, and waited for; the time from the
 * spawn to the end of the wait is its time. The commands run interleaved, one
 * round of all of them per repetition, the first of a round turning with each
 * repetition, so that each round is a set of neighbours in time that shares
 * the machine's load. One untimed round goes first.
 *
 *   setxfer-timer REPS COMMAND ; [COMMAND ; ...]
 *   COMMAND: [-r FILE]... [-R LIST]... PROGRAM [ARGUMENT...]
 *
 * -r FILE is removed before each run of the command (untimed), -R LIST
 * removes every file named in LIST (one name a line). Each ";" ends a
 * command (quote it in the shell). Prints one line per repetition: each
 * command's time in microseconds, in the order given.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct command {
  char** argv;      /* null-terminated, in place in main's argv */
  char** removes;   /* names removed before each run */
  size_t n_removes;
};

static void add_remove(struct command* c, char* name) {
  char** more = realloc(c->removes, (c->n_removes + 1) * sizeof *more);
  if (!more) {
    perror("setxfer-timer");
    exit(2);
  }
  c->removes = more;
  c->removes[c->n_removes++] = name;
}

/* Every line of the file as a name to remove. */
static void add_list(struct command* c, const char* list) {
  FILE* f = fopen(list, "r");
  if (!f) {
    fprintf(stderr, "setxfer-timer: cannot read %s\n", list);
    exit(2);
  }
  char* line = NULL;
  size_t cap = 0;
  ssize_t n;
  while ((n = getline(&line, &cap, f)) > 0) {
    if (line[n - 1] == '\n') line[--n] = '\0';
    if (n > 0) add_remove(c, strdup(line));
  }
  free(line);
  fclose(f);
}

static double now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

/* One run of c: its time in microseconds. */
static double run(const struct command* c, const posix_spawn_file_actions_t* io) {
  for (size_t i = 0; i < c->n_removes; ++i) {
    if (unlink(c->removes[i]) != 0 && errno != ENOENT) {
      fprintf(stderr, "setxfer-timer: cannot remove %s: %s\n", c->removes[i], strerror(errno));
      exit(2);
    }
  }
  pid_t pid;
  const double t0 = now_us();
  const int err = posix_spawn(&pid, c->argv[0], io, NULL, c->argv, environ);
  if (err != 0) {
    fprintf(stderr, "setxfer-timer: cannot start %s: %s\n", c->argv[0], strerror(err));
    exit(2);
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      perror("setxfer-timer: waitpid");
      exit(2);
    }
  }
  const double t1 = now_us();
  if (WIFSIGNALED(status)) {
    fprintf(stderr, "setxfer-timer: %s ended by signal %d\n", c->argv[0], WTERMSIG(status));
    exit(2);
  }
  return t1 - t0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fputs("usage: setxfer-timer REPS COMMAND ';' [COMMAND ';' ...]\n", stderr);
    return 2;
  }
  const long reps = strtol(argv[1], NULL, 10);
  struct command* cmds = calloc((size_t)argc, sizeof *cmds);
  size_t n = 0;
  for (int i = 2; i < argc;) {
    struct command* c = &cmds[n];
    while (i + 1 < argc && (strcmp(argv[i], "-r") == 0 || strcmp(argv[i], "-R") == 0)) {
      if (argv[i][1] == 'r') {
        add_remove(c, argv[i + 1]);
      } else {
        add_list(c, argv[i + 1]);
      }
      i += 2;
    }
    c->argv = &argv[i];
    while (i < argc && strcmp(argv[i], ";") != 0) ++i;
    if (c->argv == &argv[i]) {
      fputs("setxfer-timer: a command without a program\n", stderr);
      return 2;
    }
    if (i < argc) argv[i++] = NULL; /* the ";" ends this command's argv */
    ++n;
  }
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
  double* t = calloc(n, sizeof *t);
  for (long r = -1; r < reps; ++r) {
    const size_t start = r < 0 ? 0 : (size_t)r % n;
    for (size_t j = 0; j < n; ++j) {
      const size_t c = (start + j) % n;
      t[c] = run(&cmds[c], &io);
    }
    if (r < 0) continue;
    for (size_t c = 0; c < n; ++c) printf(c + 1 < n ? "%.1f " : "%.1f\n", t[c]);
  }
  return 0;
}
