#include "BenchSupport.h"

#include <cstdlib>
#include <string>

#include "GApplicationBrain.h"
#include "GPreferences.h"
#include "GTextUtils.h"
#include "GUtils.h"

void EnsureBenchAppBrain()
{
    if (GetAppBrain() != nullptr)
        return;
    OSSetTopLevelFolder(cppstring(L"" KELMORA_BENCH_TOP));
    char home[] = "/tmp/kelmora-bench-home-XXXXXX";
    if (mkdtemp(home) != nullptr)
        OSSetPreferencesHomeFolder(ConvertUTF8ToWide(std::string(home) + "/"));
    static GApplicationBrain* brain = new GApplicationBrain();
    (void)brain;
}
