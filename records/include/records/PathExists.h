#pragma once

// Whether a path names something: the existence test behind links between records.

// True when the path names an existing file or folder, or a server that answers. A null or
// empty path names nothing.
bool PathExists(const char* path);
// Whether a bare server name ("\\name") answers; no server is reachable by name here.
bool ServerReachable(const char* serverPath);
