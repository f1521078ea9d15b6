// polyhit_bash_completion: writes the bash completion of the programs and
// the simulation tools, made from the option table at build time, so that
// it offers exactly the options each takes and the values they take. Usage:
// polyhit_bash_completion OUTPUT HAVE_PNG "PROGRAM..." "TOOL..."
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/common/option_table.h"
#include "platform/run_control.h"

namespace {

using platform::Completion;
using platform::OptionRow;
using platform::OptionTable;

// The shell function of one kind of command: the values after an option
// that takes one, else the options.
std::string CompletionFunction(const std::string& function, unsigned entry) {
    // The locals are declared here but filled by _polyhit_words: bash lets a called function
    // assign its caller's locals, so cur, prev and attached must be declared before that call.
    std::string script = function +
                         "() {\n"
                         "    local cur prev attached\n"
                         "    _polyhit_words\n"
                         "    case $prev in\n";
    std::string options;
    for (size_t i = 0; i < platform::OptionCount; ++i) {
        const OptionRow& row = OptionTable[i];
        // entry is a mask of command kinds; a row that none of them takes gets neither a word in
        // the list nor a case arm.
        if (!platform::Takes(row, entry)) {
            continue;
        }
        options += (options.empty() ? "" : " ") + std::string(row.name);
        // A flag without a value is only offered by name; with no arm of its own, it lets the case
        // fall through to the option list.
        if (row.value == nullptr) {
            continue;
        }
        script += std::string("    ") + row.name + ") ";
        switch (row.completion) {
            case Completion::Nothing:
                script += "return 0";
                break;
            case Completion::Files:
                script += "_polyhit_paths -f \"$cur\"";
                break;
            case Completion::Folders:
                script += "_polyhit_paths -d \"$cur\"";
                break;
            case Completion::Words:
                // The overlay names come from their own table instead of row.words, joined by
                // spaces as compgen -W expects. Either list is put in single quotes, so no word
                // may hold one.
                if (row.check == platform::ValueCheck::OverlayList) {
                    std::string names;
                    for (const OverlayName& overlay : OverlayNames) {
                        names += (names.empty() ? "" : " ") + std::string(overlay.name);
                    }
                    script += "_polyhit_list \"$cur\" '" + names + "'";
                } else {
                    script += "_polyhit_choice \"$cur\" '" + std::string(row.words) + "'";
                }
                break;
        }
        // The arm for Nothing already ends in its own return; the others need one here, or the
        // option list below would overwrite their COMPREPLY.
        script += row.completion == Completion::Nothing ? " ;;\n" : "; return 0 ;;\n";
    }
    // Reached when prev has no arm. For --flag=x attached is set, so the function returns with
    // COMPREPLY still empty.
    script +=
        "    esac\n"
        "    [[ $attached ]] && return 0\n"
        "    COMPREPLY=($(compgen -W '" +
        options +
        "' -- \"$cur\"))\n"
        "}\n";
    return script;
}

// Bash by default splits words at an equals sign: --dir=data arrives as --dir, = and data, so prev
// is = and the option is two words back. In _polyhit_list, typing a,b completes b and -P puts a,
// back in front, as the reply replaces the whole word.
const char* const Helpers =
    "# The word being completed and the one before; an option's value after an equals sign\n"
    "# (--dir=data) is completed as the word after it. Nothing to offer after a lone --flag=.\n"
    "_polyhit_words() {\n"
    "    COMPREPLY=()\n"
    "    cur=${COMP_WORDS[COMP_CWORD]} prev= attached=\n"
    "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
    "    if [[ $cur == = ]]; then\n"
    "        cur= attached=1\n"
    "    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
    "        prev=${COMP_WORDS[COMP_CWORD - 2]} attached=1\n"
    "    fi\n"
    "}\n"
    "_polyhit_paths() {\n"
    "    local IFS=$'\\n'\n"
    "    compopt -o filenames 2> /dev/null\n"
    "    COMPREPLY=($(compgen \"$1\" -- \"$2\"))\n"
    "}\n"
    "_polyhit_choice() {\n"
    "    COMPREPLY=($(compgen -W \"$2\" -- \"$1\"))\n"
    "}\n"
    "# A comma-separated list: the name after the last comma.\n"
    "_polyhit_list() {\n"
    "    local before=\n"
    "    [[ $1 == *,* ]] && before=${1%,*},\n"
    "    compopt -o nospace 2> /dev/null\n"
    "    COMPREPLY=($(compgen -P \"$before\" -W \"$2\" -- \"${1##*,}\"))\n"
    "}\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: polyhit_bash_completion OUTPUT HAVE_PNG \"PROGRAM...\" \"TOOL...\"\n");
        return 2;
    }
    // Only the exact text 1 adds the PNG options to the tools' mask.
    unsigned tool = platform::SimTool | (std::string(argv[2]) == "1" ? platform::PngTool : 0u);
    // The name lists go in unquoted, so the shell splits each at its spaces and complete registers
    // every name.
    std::string script =
        std::string(
            "# bash completion for polyhit's programs and simulation tools, made from their\n"
            "# option table when they were built.\n") +
        Helpers + CompletionFunction("_polyhit_programs", platform::LinuxProgram) +
        CompletionFunction("_polyhit_sim_tools", tool) + "complete -F _polyhit_programs " +
        argv[3] + "\ncomplete -F _polyhit_sim_tools " + argv[4] + "\n";
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << script;
    // Closing flushes the buffer, so the test after it also catches a write that fails late, such
    // as on a full disk.
    out.close();
    if (!out) {
        std::fprintf(stderr, "polyhit_bash_completion: %s: cannot write\n", argv[1]);
        return 1;
    }
    return 0;
}
