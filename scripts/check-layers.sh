#!/usr/bin/env bash
# Fails when a project include points up the layers: each folder may include
# only the folders listed for it (its own layer and those below).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 1

base="resources/"
documents="$base core/ framework/ transfer/link/ mapset/ mission/"
controls="$documents shell/controls/"
pages="$controls intake/ transfer/ missionedit/ views/"

# Folder, then what its files may include; the first folder that matches a
# file's path holds.
rules=(
  "transfer/link/|$base transfer/link/"
  "core/|$base core/"
  "framework/|$base framework/"
  "mapset/|$documents"
  "mission/|$documents"
  "shell/controls/|$controls"
  "intake/|$pages"
  "transfer/|$pages"
  "missionedit/|$pages"
  "views/|$pages"
)

allowed() { # include, allowed prefixes...
  local include=$1 prefix
  shift
  for prefix in "$@"; do
    [[ $include == "$prefix"* ]] && return 0
  done
  return 1
}

# The sources, NUL-separated: the checkout's, or outside a git checkout every
# source file but the build folders'.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z -- '*.h' '*.cpp' '*.hpp' '*.inl'
  else
    find . -path ./build -prune -o -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.inl' \) \
      -printf '%P\0'
  fi
}

# Only includes of the project's own folders, in quotes or angle brackets
# (the root is on the include path, so <shell/x.h> reaches shell/ too).
project_includes() {
  local file line include
  while IFS=: read -r file line include; do
    [ -d "${include%%/*}" ] && echo "$file:$line:$include"
  done
}

status=0
while IFS=: read -r file line include; do
  for rule in "${rules[@]}"; do
    folder=${rule%%|*}
    [[ $file == "$folder"* ]] || continue
    read -r -a prefixes <<<"${rule#*|}"
    if ! allowed "$include" "${prefixes[@]}"; then
      echo "$file:$line: includes \"$include\", which $folder may not"
      status=1
    fi
    break
  done
done < <(sources | xargs -0 grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*/' |
         sed -E 's/^([^:]*):([0-9]+):[^"<]*["<]([^">]*)[">].*/\1:\2:\3/' |
         project_includes)

[ $status -eq 0 ] && echo "layers: every include points down"
exit $status
