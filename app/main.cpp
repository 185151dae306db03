#include "app/Application.h"
#include "app/Form1.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SetUpApplication(application);
    TForm1 form(Platform::System());
    form.show();
    return application.exec();
}
