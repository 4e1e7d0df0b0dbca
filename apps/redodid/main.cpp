// redodid: the front office.
#include <cstdio>

int main(int argc, char** argv)
{
    const char* folder = argc > 1 ? argv[1] : "data";
    std::printf("redodid: carpeta de datos %s\n", folder);
    return 0;
}
