// rondix: design program for personalised printed products.
#include <QApplication>

#include "app/talvorapp.h"

int main(int argc, char** argv)
{
    return RunApplication(argc, argv);
}
