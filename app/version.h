// What this build is and where its files are: the version and commit it prints, the content folder
// installed beside the program, and the log.
#pragma once
#include <string>
#include <vector>

namespace bv {

// "barkvale 0.4.0 (commit 1a2b3c4d5e6f)", without the commit when the build did not know it.
std::string VersionLine();

// <prefix>/share/barkvale/content for a program installed in <prefix>/bin; empty when the
// program's own path cannot be read.
std::string InstalledContentDir();

// $XDG_STATE_HOME/barkvale/barkvale.log, else ~/.local/state/barkvale/barkvale.log; empty when
// neither names a folder.
std::string DefaultLogPath();

// $XDG_CACHE_HOME/barkvale, else ~/.cache/barkvale: what the game can make again from its content
// (the walkable meshes, keyed by what they were baked from); empty when neither names a folder.
std::string DefaultCacheDir();

// The content folder of a run: --content when given, else the first of $BV_CONTENT, the installed
// folder and ./content that holds the scene `scene` (a scene name or a path to a .yaml file; empty:
// a scenes folder).
// `tried` lists every folder looked at, in order. Empty when none fits.
std::string FindContentDir(const std::string& given, const std::string& scene, std::vector<std::string>& tried);

// "scene \"NAME\" is in none of the content folders tried: A, B, C; name one with --content DIR".
std::string NoContentMessage(const std::string& scene, const std::vector<std::string>& tried);

}  // namespace bv
