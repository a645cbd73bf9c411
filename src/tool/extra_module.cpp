// The extra module's entry: its commands and the largest picture readers,
// for mxz-tool and its pictures module (extra_module.h).
#include "tool/extra_module.h"

#include "album/imaging/avif_reader.h"
#include "album/imaging/heif_reader.h"
#include "album/imaging/jxl_reader.h"
#include "tool/tool_command.h"

extern "C" __attribute__((visibility("default"))) const mxz::tool::ExtraModule*
mxz_tool_extra_module()
{
    static const mxz::tool::ExtraModule m{mxz::tool::kModuleVersion,
                                          mxz::tool::run_command,
                                          mxz::tool::usage_lines,
                                          mxz::read_avif,
                                          mxz::avif_dimensions,
                                          mxz::read_jxl,
                                          mxz::jxl_dimensions,
                                          mxz::read_heif,
                                          mxz::heif_dimensions};
    return &m;
}
