// Fuzz harness: templates from text, expanded and built into the scene.
#include "FuzzSupport.h"

#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzQuietLog();
    std::unique_ptr<Template> parsed = Template::FromText("fuzz", FuzzText(data, size));
    if (parsed)
    {
        Object::Instantiate(parsed.get());
        Scene::Active().Clear();
    }
    return 0;
}
