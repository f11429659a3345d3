/* Keeps N threads busy until it is killed or its parent ends: the load the
 * test harness runs beside the suite. */
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <unistd.h>

static volatile unsigned long sink;

static void* Spin(void* unused)
{
    (void)unused;
    unsigned long x = 1;
    for (;;)
    {
        x = x * 6364136223846793005UL + 1442695040888963407UL;
        sink = x;
    }
    return NULL;
}

int main(int argc, char** argv)
{
    const long threads = argc > 1 ? strtol(argv[1], NULL, 10) : 2 * sysconf(_SC_NPROCESSORS_ONLN);
    if (threads <= 0)
    {
        fprintf(stderr, "usage: cpu-load [threads]\n");
        return 2;
    }
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() == 1)
        return 0;
    for (long i = 1; i < threads; ++i)
    {
        pthread_t thread;
        if (pthread_create(&thread, NULL, Spin, NULL) != 0)
        {
            perror("pthread_create");
            return 1;
        }
    }
    Spin(NULL);
    return 0;
}
