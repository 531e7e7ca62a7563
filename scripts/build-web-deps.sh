#!/usr/bin/env bash
# Builds the libraries the WebAssembly build links, from Debian's source
# packages, with emscripten: SDL2, FreeType, SDL2_ttf and SDL2_image (PNG
# through its bundled stb_image). Installs them into DEPS/prefix and leaves a
# stamp, so later builds reuse them. The sources come from `apt-get source`
# through a private apt configuration (deb-src for the machine's own archive
# and suite), fetched into DEPS/src.
#   scripts/build-web-deps.sh DEPS
set -euo pipefail
deps=$(realpath -m "${1:?usage: build-web-deps.sh DEPS}")
prefix=$deps/prefix
stamp=$prefix/.built-v2
[ -f "$stamp" ] && exit 0
jobs=${JOBS:-$(nproc)}
# Debian's emscripten runs its JavaScript tools with the acorn of node-acorn.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$deps/src" "$prefix"

# The archive and suite of the machine's own Debian list.
aptdir=$deps/apt
mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
uri=http://deb.debian.org/debian
suite=bookworm
if command -v apt-get >/dev/null; then
  first=$(grep -hE '^(URIs|Suites):' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -2 || true)
  u=$(printf '%s\n' "$first" | sed -n 's/^URIs: *\([^ ]*\).*/\1/p')
  s=$(printf '%s\n' "$first" | sed -n 's/^Suites: *\([^ ]*\).*/\1/p')
  [ -n "$u" ] && uri=$u
  [ -n "$s" ] && suite=$s
fi
cat >"$aptdir/debian-src.sources" <<SOURCES
Types: deb-src
URIs: $uri
Suites: $suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
apt_private=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$aptdir"
  -o "Dir::State::Lists=$aptdir/lists" -o "Dir::Cache=$aptdir/cache")

fetch() {  # package, directory glob it unpacks to
  if ! compgen -G "$deps/src/$2" >/dev/null; then
    [ -f "$aptdir/lists/.updated" ] || { apt-get "${apt_private[@]}" update -qq && touch "$aptdir/lists/.updated"; }
    (cd "$deps/src" && apt-get "${apt_private[@]}" source --download-only -qq "$1" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    local tarball
    tarball=$(ls "$deps/src/$1"_*.orig.tar.* | grep -v -- '-ft2d' | head -1)
    tar -C "$deps/src" -xf "$tarball"
  fi
  compgen -G "$deps/src/$2" | head -1
}

sdl=$(fetch libsdl2 'SDL2-2.*')
freetype=$(fetch freetype 'freetype-2.*')
ttf=$(fetch libsdl2-ttf 'SDL2_ttf-2.*')
image=$(fetch libsdl2-image 'SDL2_image-2.*')

flags="-O2"
echo "web deps: SDL2 from $(basename "$sdl")"
emcmake cmake -S "$sdl" -B "$deps/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DCMAKE_C_FLAGS="$flags" >"$deps/build-sdl2.log" 2>&1 || { tail -30 "$deps/build-sdl2.log"; exit 1; }
cmake --build "$deps/build/sdl2" -j "$jobs" >>"$deps/build-sdl2.log" 2>&1 || { tail -30 "$deps/build-sdl2.log"; exit 1; }
cmake --install "$deps/build/sdl2" >>"$deps/build-sdl2.log" 2>&1

echo "web deps: FreeType from $(basename "$freetype")"
emcmake cmake -S "$freetype" -B "$deps/build/freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_C_FLAGS="$flags" \
  >"$deps/build-freetype.log" 2>&1 || { tail -30 "$deps/build-freetype.log"; exit 1; }
cmake --build "$deps/build/freetype" -j "$jobs" >>"$deps/build-freetype.log" 2>&1 || { tail -30 "$deps/build-freetype.log"; exit 1; }
cmake --install "$deps/build/freetype" >>"$deps/build-freetype.log" 2>&1

# SDL2_ttf and SDL2_image are a few C files each: compiled here directly.
echo "web deps: SDL2_ttf from $(basename "$ttf"), SDL2_image from $(basename "$image")"
obj=$deps/build/sdl2-extras
mkdir -p "$obj"
inc=(-I"$prefix/include/SDL2" -I"$prefix/include/freetype2")
emcc $flags "${inc[@]}" -c "$ttf/SDL_ttf.c" -o "$obj/SDL_ttf.o"
emar rcs "$prefix/lib/libSDL2_ttf.a" "$obj/SDL_ttf.o"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"
image_objs=()
# Every format's file: those not switched on by a LOAD_ define compile to "no".
for src in "$image"/IMG*.c; do
  name=$(basename "$src" .c)
  [ "$name" = IMG_WIC ] && continue
  emcc $flags "${inc[@]}" -DLOAD_PNG -DUSE_STBIMAGE -DSDL_IMAGE_SAVE_PNG=1 -c "$src" -o "$obj/$name.o"
  image_objs+=("$obj/$name.o")
done
emar rcs "$prefix/lib/libSDL2_image.a" "${image_objs[@]}"
cp "$image/SDL_image.h" "$prefix/include/SDL2/"
touch "$stamp"
echo "web deps: installed into $prefix"
