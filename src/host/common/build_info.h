#pragma once
// Written at build time: the version from the project and the commit the build was made from.
extern const char* const ZarnVersion;
extern const char* const ZarnBuild;
