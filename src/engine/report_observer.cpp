// The report file as an observer of a run: opened once the run is sure to start, the header
// before the first iteration, a snapshot at every snapshot point.
#include <errno.h>
#include <string.h>

#include "../report/report.h"
#include "engine.h"

namespace {

engine_status report_start(void* context, const parameter*, char* message, size_t size)
{
    engine_report* report = (engine_report*)context;
    report->file = fopen(report->path, "w");
    if (report->file != NULL) return ENGINE_DONE;
    char reason[256];
    const char* text = strerror_r(errno, reason, sizeof reason);
    snprintf(message, size, "cannot open the report \"%s\": %s", report->path, text);
    return ENGINE_NO_OUTPUT;
}

void report_begin(void* context, const parameter* record)
{
    engine_report* report = (engine_report*)context;
    file_print_parameters(report->file, *record);
    if (report->note != NULL) fprintf(report->file, "#%s\n", report->note);
}

void report_snapshot(void* context, const parameter* record, int iter)
{
    file_print_arrays(((engine_report*)context)->file, *record, iter);
}

} // namespace

extern "C" engine_observer engine_report_observer(engine_report* report)
{
    engine_observer o = {};
    o.context = report;
    o.start = report_start;
    o.begin = report_begin;
    o.snapshot = report_snapshot;
    return o;
}

extern "C" int engine_report_close(engine_report* report)
{
    if (report->file == NULL) return 1;
    int written = !ferror(report->file);
    written &= fclose(report->file) == 0;
    report->file = NULL;
    return written;
}
