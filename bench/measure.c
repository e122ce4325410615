/* Runs one command and writes its wall time and peak resident memory.
 *
 *   measure OUTFILE COMMAND [ARGUMENTS...]
 *
 * OUTFILE receives one line "SECONDS PEAK_KIB EXIT_CODE". The peak is the
 * largest resident set of the command and of every descendant it waited for
 * (RUSAGE_CHILDREN of this small process): measuring from a small parent keeps
 * a large parent's high-water mark out of the child's figure, which a child
 * forked straight from a large process would inherit. Exits with the
 * command's exit code (128 + signal when it was killed). */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: measure OUTFILE COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t child = fork();
    if (child < 0) {
        perror("measure: fork");
        return 2;
    }
    if (child == 0) {
        execvp(argv[2], argv + 2);
        perror("measure: exec");
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    struct rusage usage;
    getrusage(RUSAGE_CHILDREN, &usage);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    double seconds = (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) / 1e9;
    FILE *out = fopen(argv[1], "w");
    if (!out) {
        perror("measure: output file");
        return 2;
    }
    fprintf(out, "%.6f %ld %d\n", seconds, usage.ru_maxrss, code);
    fclose(out);
    return code;
}
