#pragma once
// Makes and disposes of the scene library's managers. The caller owns what it creates and gives it
// back through the matching release (the material manager has none: its owner keeps it). Creating
// or releasing a manager never creates or destroys the scene's singletons, so every manager set
// acts on the same scene.
namespace graph {

class EditManager;
class MaterialManager;
class ModelManager;
class ProjectManager;
class SceneManager;

class GraphFactory {
public:
    // Each prints why to standard output and rethrows when construction fails.
    SceneManager* createSceneManager();
    MaterialManager* createMaterialManager();
    EditManager* createEditManager();
    ModelManager* createModelManager();
    ProjectManager* createProjectManager();
    // Null, or an object of another implementation, is left alone.
    void releaseSceneManager(SceneManager* manager);
    void releaseEditManager(EditManager* manager);
    void releaseModelManager(ModelManager* manager);
    void releaseProjectManager(ProjectManager* manager);
};

}  // namespace graph
