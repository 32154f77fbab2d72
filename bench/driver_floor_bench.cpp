// What the GL driver alone costs the main thread for a chain of full-screen
// passes at 1024 x 768, with none of the engine: its own context (off-screen
// when headless), two 8-bit colour targets, one program that samples a
// texture, no uniforms, no vertex buffer. It is the floor under the render
// manager's frame: every post effect and every copy between targets is one
// such pass.
//
// DependentPasses/N: N passes a frame, each into the other target and
// reading the one the pass before wrote (as each post effect reads the
// effect before it). On llvmpipe a change of target hands the finished
// scene to the drawing threads, and reading that target makes the main
// thread wait for them.
// IndependentPasses/N: the same changes of target, each pass reading a small
// texture no pass writes, so only the hand-over is left.
//
// The CPU column is the main thread's; the counter per_pass divides it by
// N. Every 16 frames the driver is made to finish, outside the timing.
#include <SDL.h>
#include <epoxy/gl.h>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

GLuint compile(GLenum kind, const char *source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The context, the two targets, a small texture and the program, made once.
struct Floor {
    SDL_Window *window = nullptr;
    SDL_GLContext context = nullptr;
    GLuint textures[3] = {};
    GLuint frameBuffers[2] = {};
    bool ready = false;

    Floor()
    {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("floor", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context = window ? SDL_GL_CreateContext(window) : nullptr;
        if (!context)
            return;
        glGenTextures(3, textures);
        glGenFramebuffers(2, frameBuffers);
        for (int i = 0; i < 3; ++i) {
            const int side = i < 2 ? 1 : 0;
            glBindTexture(GL_TEXTURE_2D, textures[i]);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, side ? kWidth : 64, side ? kHeight : 64, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            if (i < 2) {
                glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[i]);
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i], 0);
            }
        }
        const GLuint program = glCreateProgram();
        glAttachShader(program, compile(GL_VERTEX_SHADER, "#version 330 core\n"
                                                          "out vec2 uv;\n"
                                                          "void main() {\n"
                                                          "  vec2 p = vec2((gl_VertexID & 1) * 2 - 1,"
                                                          " (gl_VertexID >> 1) * 2 - 1);\n"
                                                          "  uv = p * 0.5 + 0.5;\n"
                                                          "  gl_Position = vec4(p, 0, 1);\n"
                                                          "}\n"));
        glAttachShader(program, compile(GL_FRAGMENT_SHADER, "#version 330 core\n"
                                                            "in vec2 uv; out vec4 colour;\n"
                                                            "uniform sampler2D picture;\n"
                                                            "void main() {\n"
                                                            "  colour = texture(picture, uv) * 0.99 + vec4(0.01);\n"
                                                            "}\n"));
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        glUseProgram(program);
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glViewport(0, 0, kWidth, kHeight);
        ready = linked != 0 && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~Floor()
    {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
    }
    void frame(int passes, bool dependent)
    {
        for (int i = 0; i < passes; ++i) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffers[i & 1]);
            glClear(GL_COLOR_BUFFER_BIT);
            glBindTexture(GL_TEXTURE_2D, dependent ? textures[(i + 1) & 1] : textures[2]);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
    }
    void finish()
    {
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
};

Floor &theFloor()
{
    static Floor f;
    return f;
}

void passes(benchmark::State &state, bool dependent)
{
    Floor &f = theFloor();
    if (!f.ready) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < 3; ++i)
        f.frame(count, dependent);
    f.finish();
    std::int64_t frames = 0;
    for (auto _ : state) {
        f.frame(count, dependent);
        if (++frames % 16 == 0) {
            state.PauseTiming();
            f.finish();
            state.ResumeTiming();
        }
    }
    state.counters["per_pass"] = benchmark::Counter(static_cast<double>(count),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void DependentPasses(benchmark::State &state) { passes(state, true); }
void IndependentPasses(benchmark::State &state) { passes(state, false); }

BENCHMARK(DependentPasses)->Arg(2)->Arg(7)->Arg(12)->Unit(benchmark::kMicrosecond);
BENCHMARK(IndependentPasses)->Arg(2)->Arg(12)->Unit(benchmark::kMicrosecond);

} // namespace
