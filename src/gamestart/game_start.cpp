// Placeholder so the library has a source until the game start is built.
namespace torvelin::gamestart {}
