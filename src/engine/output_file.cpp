// Opening and closing an observer's output file, with the system's reason when either fails.
#include <errno.h>
#include <string.h>

#include "engine.h"

extern "C" engine_status engine_open_output(const char* path, const char* what, FILE** file,
                                            char* message, size_t size)
{
    *file = fopen(path, "w");
    if (*file != NULL) return ENGINE_DONE;
    char reason[256];
    const char* text = strerror_r(errno, reason, sizeof reason);
    snprintf(message, size, "cannot open the %s \"%s\": %s", what, path, text);
    return ENGINE_NO_OUTPUT;
}

extern "C" int engine_close_output(FILE** file)
{
    int reason = ferror(*file) ? (errno != 0 ? errno : EIO) : 0;
    errno = 0;
    if (fclose(*file) != 0 && reason == 0) reason = errno != 0 ? errno : EIO;
    *file = NULL;
    return reason;
}
