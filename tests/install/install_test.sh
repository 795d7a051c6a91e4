#!/usr/bin/env bash
# Installs Tessmark with `cmake --install` into a temporary root (DESTDIR, prefix /usr) and
# checks one thing about the installed program.
#   usage: install_test.sh CHECK BUILD_FOLDER VERSION PROBE
# CHECK is desktop, metainfo, layout, cli, window, unwritable, writable or deb; PROBE is the
# installed_window_probe program. Exit status 77 skips the test: a tool it needs is missing.
set -euo pipefail
# Output goes to files before grep -q reads it: grep -q stops reading at its first match, and
# the writer's broken pipe would fail the whole pipeline.

check=$1
build=$2
version=$3
probe=$4

work=$(mktemp -d)
# A user without privileges must reach the installed files.
chmod 755 "$work"
cleanup() {
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

root=$work/root
prefix=$root/usr
share=$prefix/share/tessmark
sizes=(16 22 24 32 48 64 128 256 512)

skip() {
    echo "SKIPPED: $*"
    exit 77
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
need() { # command, the Debian package that has it
    command -v "$1" >/dev/null || skip "$1 is missing (Debian package $2)"
}

install_tree() {
    DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
}

# The one file matching a pattern under the installed root.
only_file() {
    local found=("$@")
    [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one file, found: ${found[*]}"
    echo "${found[0]}"
}

# Width and height of a PNG file.
png_size() {
    python3 -c 'import struct, sys
head = open(sys.argv[1], "rb").read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
print("%dx%d" % struct.unpack(">II", head[16:24]))' "$1"
}

# The text of a report file, which Tessmark writes as UTF-16 with signature.
report_text() {
    python3 -c 'import sys; print(open(sys.argv[1], encoding="utf-16").read())' "$1"
}

# A line the checks add to the installed template, to tell it from the built-in one.
marker='<!-- the installed template -->'

case $check in
desktop)
    need desktop-file-validate desktop-file-utils
    install_tree
    entry=$(only_file "$prefix"/share/applications/*.desktop)
    # Hints (such as the entry showing in more than one menu category) are no faults.
    report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
    [ -z "$report" ] || echo "$report"
    if grep -E ': (error|warning): ' <<<"$report"; then
        fail "desktop-file-validate finds faults"
    fi
    # The menu starts the installed program with the chosen file, and shows an installed icon.
    grep -qx 'Exec=tessmark %f' "$entry" || fail "Exec is not \"tessmark %f\""
    [ -x "$prefix/bin/tessmark" ] || fail "no bin/tessmark"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    for size in "${sizes[@]}"; do
        [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] ||
            fail "no ${size}x${size} icon named $icon"
    done
    for type in text/plain application/rtf; do
        grep -q "^MimeType=.*$type;" "$entry" || fail "MimeType lacks $type"
    done
    ;;
metainfo)
    need appstreamcli appstream
    install_tree
    metainfo=$(only_file "$prefix"/share/metainfo/*.metainfo.xml)
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate finds faults"
    # The whole tree: the metainfo, the desktop entry it launches and the icons together.
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree finds faults"
    # The id is the metainfo's name; the newest release is this version, so a new version
    # cannot ship without its release entry.
    python3 - "$metainfo" "$version" "$prefix/share/applications" <<'EOF' || fail "metainfo"
import os, sys, xml.etree.ElementTree as tree
path, version, applications = sys.argv[1:]
component = tree.parse(path).getroot()
cid = component.findtext("id")
assert os.path.basename(path) == cid + ".metainfo.xml", "file name is not the id"
launchable = component.findtext("launchable")
assert os.path.isfile(os.path.join(applications, launchable)), "no " + launchable
releases = [r.get("version") for r in component.iter("release")]
assert releases and releases[0] == version, "newest release %s, version %s" % (releases, version)
EOF
    ;;
layout)
    install_tree
    for program in tessmark tessmark-cli; do
        [ -x "$prefix/bin/$program" ] || fail "bin/$program missing or not executable"
    done
    for name in interview.txt interview-08.txt interview-11.txt study.tessmark codes.ini result.tpl; do
        [ -f "$share/$name" ] || fail "share/tessmark/$name missing"
    done
    for name in copyright changelog.gz; do
        [ -f "$prefix/share/doc/tessmark/$name" ] || fail "share/doc/tessmark/$name missing"
    done
    # Every icon has the size its folder claims; the project file's type has its own.
    for size in "${sizes[@]}"; do
        for kind in apps mimetypes; do
            icon=$(only_file "$prefix/share/icons/hicolor/${size}x${size}/$kind/"*.png)
            [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
        done
    done
    # Project files are a type of their own, which the menu entry opens.
    python3 - "$prefix/share/mime/packages" "$prefix/share/applications" <<'EOF' || fail "mime"
import glob, os, sys, xml.etree.ElementTree as tree
packages, applications = sys.argv[1:]
ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
(package,) = glob.glob(os.path.join(packages, "*.xml"))
(mime,) = tree.parse(package).getroot().findall("m:mime-type", ns)
kind = mime.get("type")
assert [g.get("pattern") for g in mime.findall("m:glob", ns)] == ["*.tessmark"], "glob"
assert mime.find("m:icon", ns).get("name") == kind.replace("/", "-"), "icon name"
(entry,) = glob.glob(os.path.join(applications, "*.desktop"))
types = [line.split("=", 1)[1] for line in open(entry) if line.startswith("MimeType=")]
assert kind in types[0].split(";"), "the menu entry does not open " + kind
EOF
    # Each manual page renders without a warning and names its own program.
    need man man-db
    for program in tessmark tessmark-cli; do
        page=$prefix/share/man/man1/$program.1.gz
        gzip -t "$page" || fail "$page is no gzip file"
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns about $program.1: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | col -b >"$work/page"
        grep -A1 '^NAME' "$work/page" >"$work/name"
        grep -q "^ *$program - " "$work/name" || fail "$program.1: NAME"
        grep -q "^ *$program" "$work/page" || fail "$program.1: SYNOPSIS"
    done
    ;;
cli)
    install_tree
    echo "$marker" >>"$share/result.tpl"
    mkdir "$work/run"
    cd "$work/run"
    cli=$prefix/bin/tessmark-cli
    "$cli" --help >help.out || fail "tessmark-cli --help"
    grep -q '^Usage: tessmark-cli' help.out || fail "tessmark-cli --help: $(cat help.out)"
    "$cli" autocode "$share/codes.ini" "$share/interview.txt" coded.txt >autocode.out ||
        fail "autocode: $(cat autocode.out)"
    "$cli" stats "$share/codes.ini" coded.txt --output report.htm >stats.out ||
        fail "stats: $(cat stats.out)"
    # The sample list codes its family words by expression.
    grep -qP '^Family\t[1-9]' stats.out || fail "no Family segments: $(cat stats.out)"
    report_text report.htm >report.txt
    grep -qF "$marker" report.txt || fail "the report is not from share/tessmark"
    # A template in the current folder comes before the installed one.
    printf 'here: {@item}' >result.tpl
    "$cli" stats "$share/codes.ini" coded.txt --output report.htm >/dev/null
    [ "$(report_text report.htm)" = "here: $(wc -l <stats.out)" ] ||
        fail "the current folder's template is not used: $(report_text report.htm)"
    ;;
window)
    need timeout coreutils
    install_tree
    export QT_QPA_PLATFORM=offscreen
    tessmark=$prefix/bin/tessmark
    [ "$("$tessmark" --version)" = "Tessmark $version" ] || fail "tessmark --version"
    status=0
    "$tessmark" one.txt two.txt 2>/dev/null || status=$?
    [ $status -eq 2 ] || fail "two files: exit status $status, not 2"
    # With a document, with a missing one (its error box waits for the user) and with the
    # sample project, the window stays up until it is stopped.
    for file in "$share/interview.txt" "$work/missing.txt" "$share/study.tessmark"; do
        status=0
        timeout 5 "$tessmark" "$file" 2>"$work/stderr" || status=$?
        [ $status -eq 124 ] || fail "tessmark $file ended with $status: $(cat "$work/stderr")"
    done
    ;;
unwritable)
    install_tree
    echo "$marker" >>"$share/result.tpl"
    cp "$probe" "$prefix/bin/"
    home=$work/home
    mkdir "$home"
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        # Root may write anywhere: the program runs as nobody.
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        chown 65534:65534 "$home"
        "${as_user[@]}" true 2>/dev/null || skip "cannot run a program as user 65534"
    else
        chmod a-w "$prefix/bin"
    fi
    before=$(ls -A "$prefix/bin")
    # Started from its own folder: the current folder is not writable either.
    cd "$prefix/bin"
    env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen \
        TESSMARK_TEMPLATE_MARKER="$marker" "${as_user[@]}" "./$(basename "$probe")" ||
        fail "the window's files are not where they belong"
    [ "$(ls -A "$prefix/bin")" = "$before" ] || fail "files were added beside the program"
    ;;
writable)
    # As root runs it: the program's folder takes files, and still none may be left there,
    # since they would outlive the package.
    install_tree
    echo "$marker" >>"$share/result.tpl"
    cp "$probe" "$prefix/bin/"
    home=$work/home
    mkdir "$home"
    before=$(ls -A "$prefix/bin")
    cd "$prefix/bin"
    env -u XDG_DATA_HOME HOME="$home" QT_QPA_PLATFORM=offscreen TESSMARK_PROBE_WRITABLE=1 \
        TESSMARK_TEMPLATE_MARKER="$marker" "./$(basename "$probe")" ||
        fail "the window's files are not where they belong"
    [ "$(ls -A "$prefix/bin")" = "$before" ] || fail "files were added beside the program"
    ;;
deb)
    need cpack cmake
    need dpkg-deb dpkg
    need dpkg-shlibdeps dpkg-dev
    need file file
    cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
        fail "cpack: $(cat "$work/cpack.log")"
    deb=$(only_file "$work/package"/tessmark_"$version"_*.deb)
    echo "package: $(basename "$deb")"
    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = tessmark ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
    depends=$(field Depends)
    echo "Depends: $depends"
    # From dpkg-shlibdeps, and the platform plugins Qt only recommends.
    for package in libqt6widgets6 libqt6gui6 libqt6core6 libpcre2-16-0 libc6 qt6-qpa-plugins; do
        grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package"
    done
    dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
    for path in usr/bin/tessmark usr/bin/tessmark-cli usr/share/tessmark/result.tpl \
        usr/share/man/man1/tessmark.1.gz usr/share/man/man1/tessmark-cli.1.gz \
        usr/share/doc/tessmark/copyright; do
        grep -qx "./$path" "$work/contents" || fail "the package lacks /$path"
    done
    if grep -v '^\./usr/' "$work/contents" | grep -vx './'; then
        fail "the package puts files outside /usr"
    fi
    # Installed into an empty root and purged again, the package leaves nothing behind.
    dpkg_root=$work/dpkg-root
    mkdir -p "$dpkg_root/var/lib/dpkg/info" "$dpkg_root/var/lib/dpkg/updates"
    touch "$dpkg_root/var/lib/dpkg/status"
    dpkg=(dpkg --root="$dpkg_root" --force-depends --force-script-chrootless --force-not-root
        --log=/dev/null)
    "${dpkg[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
    [ -x "$dpkg_root/usr/bin/tessmark" ] || fail "dpkg did not install usr/bin/tessmark"
    "${dpkg[@]}" --purge tessmark >"$work/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$work/dpkg.log")"
    leftovers=$(cd "$dpkg_root" && find . -mindepth 1 -not -path './var/lib/dpkg/*' \
        -not -path ./var -not -path ./var/lib -not -path ./var/lib/dpkg)
    [ -z "$leftovers" ] || fail "left after removal: $leftovers"
    need lintian lintian
    # Errors fail the test; warnings are shown.
    status=0
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
    grep -v 'root privileges is not recommended' "$work/lintian.log" || true
    [ $status -eq 0 ] || fail "lintian finds errors"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
echo "passed: $check"
