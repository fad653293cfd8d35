# windows_path PATH: the Windows name of an absolute Unix path under Wine, whose drive
# Z: is the root. Sourced by every script that hands Wine a path.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
