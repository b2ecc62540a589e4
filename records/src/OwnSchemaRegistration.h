#pragma once

// Registers the own namespace and its eleven aliases of Photoshop and Dublin Core properties
// with the toolkit, once per process (and again after a toolkit shut-down has discarded them).
// A failed attempt leaves nothing marked, so the next handler tries again; it reports nothing.
// Safe when several threads construct their first handlers at once.
void RegisterOwnSchema();
