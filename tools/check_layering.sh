#!/bin/sh
# Prints every include in src/ that reaches from a folder into a folder above
# it, and exits non-zero when there is one. The order runs from the lowest
# folder to the highest, as in src/CMakeLists.txt and docs/ARCHITECTURE.md.
cd "$(dirname "$0")/../src" || exit 2
order="support numerics rez/data rez/gibbs rez/models database bridge
rez/console zuvo/equilibrium zuvo/global zuvo/stepmap zuvo/console plot post
ips modules/scheil modules/tab modules diffusion precipitation api"
status=0
below=""
for folder in $order; do
  above=$(echo $order | tr ' ' '\n' | sed "1,/^$(echo "$folder" | sed 's|/|\\/|')\$/d" | tr '\n' '|' | sed 's/|$//')
  if [ -d "$folder" ] && [ -n "$above" ]; then
    # A folder's own headers are never above it, even where a folder above
    # is its parent (modules/scheil below modules).
    if grep -rnE "#include \"($above)/" "$folder" --include='*.hpp' --include='*.cpp' --include='*.h' --include='*.c' \
       | grep -v "#include \"$folder/"; then
      status=1
    fi
  fi
done
exit $status
