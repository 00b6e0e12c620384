// The report file as an observer of a run: opened once the run is sure to start, the header
// before the first iteration, a snapshot at every snapshot point.
#include <errno.h>

#include "../report/report.h"
#include "engine.h"

namespace {

engine_status report_start(void* context, const parameter*, char* message, size_t size)
{
    engine_report* report = (engine_report*)context;
    return engine_open_output(report->path, "report", &report->file, message, size);
}

// Keeps the reason of the first failed write, before later calls overwrite errno.
void note_error(engine_report* report)
{
    if (report->error == 0 && ferror(report->file)) report->error = errno != 0 ? errno : EIO;
}

void report_begin(void* context, const parameter* record)
{
    engine_report* report = (engine_report*)context;
    errno = 0;
    file_print_parameters(report->file, *record);
    if (report->note != NULL) fprintf(report->file, "#%s\n", report->note);
    note_error(report);
}

void report_snapshot(void* context, const parameter* record, int iter)
{
    engine_report* report = (engine_report*)context;
    if (report->error != 0) return; // a report that failed once is not complete anyway
    errno = 0;
    file_print_arrays(report->file, *record, iter);
    note_error(report);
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
    const int reason = engine_close_output(&report->file);
    if (report->error == 0) report->error = reason;
    return report->error == 0;
}
