// start_scripts: the three one-line shell scripts that start the program in its three run modes.
//
// Each desktop start rewrites run.sh, grab.sh and silent.sh in the current directory (the
// program's directory by then), so the user can hand grab.sh or silent.sh to cron. A script is
// one line: the program's path quoted for the shell, then the switches of its run mode, then a
// line feed. Plain functions without state; safe to call again at any time.
#pragma once

#include <string>
#include <string_view>

namespace quibrel {

// The POSIX shell's single-quote rule: the whole text between single quotes, each embedded "'"
// written as '\'' (close the quotes, an escaped quote, reopen). Nothing else is special inside
// single quotes, so blanks, "$", "`", "\" and line feeds stand for themselves.
std::string ShellSingleQuote(std::string_view text);

// One script's line: the quoted program path, then `switches` (" -ns", " /Grab -ns", ...), then
// a line feed.
std::string StartScriptLine(std::string_view programPath, std::string_view switches);

// Writes run.sh, grab.sh and silent.sh, in this order, in the current directory for the program
// at `programPath`. Each file is replaced whole (an existing script keeps its permission bits; a
// new one gets rw-r--r-- less the umask). A failure raises the file exception of the script
// being written and leaves the scripts after it unwritten.
void WriteStartScripts(const std::string& programPath);

}  // namespace quibrel
