#!/usr/bin/env bash
# Checks that the program's folders read top-down: platform, widgets, link,
# exchange and tools, editor (README, Layout). A file of a folder includes
# only the folders its folder may use; exchange and tools may also read the
# editor's widget-free rules (editor/*.core.h). The files of the main window
# are the exception: the MainFrm.*.inc fragments and every file that defines a
# member of TMainFrm belong to it, wherever they live. Exit code 1 lists the
# includes that climb.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [platform]="platform"
  [widgets]="platform widgets"
  [link]="platform widgets link"
  [exchange]="platform widgets link exchange"
  [tools]="platform widgets link tools"
  [editor]="platform widgets link exchange tools editor"
  [converter]="platform exchange converter"
)

bad=()
for dir in platform widgets link exchange tools editor converter; do
  for f in "$dir"/*.cpp "$dir"/*.h "$dir"/*.inc; do
    [ -e "$f" ] || continue
    case "$f" in */MainFrm.*.inc) continue ;; esac
    grep -q 'TMainFrm::' "$f" && continue
    while IFS= read -r inc; do
      folder=${inc%%/*}
      [ "$folder" = "$inc" ] && continue # not a file of the program's folders
      ok=false
      for a in ${allowed[$dir]}; do
        [ "$folder" = "$a" ] && ok=true
      done
      if ! $ok && [ "$folder" = editor ] && [[ "$inc" == *.core.h ]] &&
        { [ "$dir" = exchange ] || [ "$dir" = tools ]; }; then
        ok=true
      fi
      case "$folder" in platform | widgets | link | exchange | tools | editor | converter) ;;
      *) ok=true ;; # generated headers and others
      esac
      $ok || bad+=("$f: $inc")
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$f")
  done
done

if [ ${#bad[@]} -gt 0 ]; then
  printf 'includes that climb above their folder (README, Layout):\n'
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "every include keeps the order of the folders"
