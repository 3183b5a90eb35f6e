#include "app/CPlayerApp.h"

int main()
{
    return 0;
}
