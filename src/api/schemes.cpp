// The schemes a run may use, by the word of "scheme": each with its stepper, the options its
// settings give it, its line in the report, whether its fronts table has a pool column, its
// stability advice and what "auto" chooses for it. A new scheme is its folder and one row here.
#include "../implicit/implicit.h"
#include "api.h"

namespace {

void implicit_prepare(const scheme_values* values, api_scheme_options* options, char* note,
                      size_t size)
{
    static_assert(sizeof(implicit_options) <= sizeof options->storage, "room for the options");
    implicit_options* o = (implicit_options*)options->storage;
    *o = implicit_options_from(values);
    implicit_describe(o, note, size);
    options->options = o;
}

const api_scheme schemes[] = {
    {SCHEME_EXPLICIT, &engine_explicit, NULL, 0, api_explicit_advice, api_explicit_grid,
     api_explicit_step, 1},
    {SCHEME_IMPLICIT, &engine_implicit, implicit_prepare, 1, api_implicit_advice, api_implicit_grid,
     api_implicit_step, 0},
};

} // namespace

const api_scheme* api_scheme_of(const scheme_values* values)
{
    for (const api_scheme& s : schemes)
        if (s.choice == values->choice[SCHEME_SETTING_SCHEME]) return &s;
    return &schemes[0];
}
