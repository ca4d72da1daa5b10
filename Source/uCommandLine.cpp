/*
 * Turns the argument list into a TCommandLine in one pass from left to right, and holds the help
 * text. Options take a value from the next argument or after an equals sign, and the remaining
 * arguments are collected in order. The first usage error ends the pass, leaving the fields read
 * so far filled in.
 */
#include "uCommandLine.h"

TCommandLine ParseCommandLine(const QStringList &arguments)
{
    TCommandLine line;
    QStringList plain;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (arg == QLatin1String("--root")) {
            if (i + 1 >= arguments.size()) {
                line.Error = QStringLiteral("после --root нужна папка");
                return line;
            }
            // The increment takes the value and keeps the loop from reading it again as an
            // argument. Whatever follows is taken, leading dashes or not.
            line.Root = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--root="))) {
            // 7 is the length of "--root=", so "--root=/a" gives "/a". An empty value leaves Root
            // empty, as if the option were absent.
            line.Root = arg.mid(7);
        } else if (arg == QLatin1String("--script")) {
            if (i + 1 >= arguments.size()) {
                line.Error = QStringLiteral("после --script нужен файл");
                return line;
            }
            line.Script = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--script="))) {
            line.Script = arg.mid(9);
        } else if (arg == QLatin1String("--check")) {
            line.Check = true;
            // The target is optional, so the next argument is consumed only when it does not begin
            // with two dashes: "--check demo" sets the target to demo, while "--check --root x"
            // leaves it empty and reads --root as an option.
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                line.CheckTarget = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--check="))) {
            line.Check = true;
            line.CheckTarget = arg.mid(8);
        } else if (arg == QLatin1String("--keys")) {
            line.Keys = true;
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")))
                line.KeysType = arguments.at(++i);
        } else if (arg.startsWith(QLatin1String("--keys="))) {
            line.Keys = true;
            line.KeysType = arg.mid(7);
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            // The pass goes on after help, so a later unknown option still sets Error.
            line.Help = true;
        } else if (arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            // Qt has taken its own options out already; whatever starts with a dash now is a typo.
            line.Error = QStringLiteral("неизвестный ключ %1").arg(arg);
            return line;
        } else {
            // A lone "-" and an empty argument count as plain too.
            plain << arg;
        }
    }
    // The first plain argument is counted but not stored: for "tutor a b" the return program is b.
    if (plain.size() >= 2)
        line.ReturnProgram = plain.at(1);
    return line;
}

QString CommandLineHelp()
{
    // This text is not derived from the parser, so a new option must be added in both places. It
    // is printed after a usage error as well as for --help.
    return QStringLiteral(
        "Запуск: tutor [--root ПАПКА] [--script ФАЙЛ] [АРГУМЕНТ1 [ПРОГРАММА-ВОЗВРАТА]]\n"
        "        tutor [--root ПАПКА] --check [ПАПКА|АРХИВ]\n"
        "        tutor --keys [ТИП]\n"
        "Открывает курс папки программы: interface.dat или те же файлы россыпью рядом с ним.\n"
        "Установленная копия, в папке которой курса нет, открывает PREFIX/share/tutor/courses/demo.\n"
        "\n"
        "  --root ПАПКА     папка программы вместо папки исполняемого файла\n"
        "  --script ФАЙЛ    после запуска выполнить строки ФАЙЛА (UTF-8) по одной: строка команд,\n"
        "                   key КЛАВИШИ, click ИМЯ, link ТЕКСТ, check ID, fill ID|ИМЯ ТЕКСТ,\n"
        "                   type ТЕКСТ, dump ФАЙЛ, wait МС,\n"
        "                   screenshot ФАЙЛ.png, quit; # начинает комментарий. Сообщения идут\n"
        "                   в стандартный поток ошибок, как если бы нажата кнопка по умолчанию\n"
        "  --check [ПАПКА|АРХИВ]\n"
        "                   проверить курс, не открывая окна: папку или архив вместе с файлами\n"
        "                   рядом с ним (по умолчанию папку программы). Печатает по строке на\n"
        "                   ошибку (файл:строка: сообщение), затем итог; код выхода 1, если\n"
        "                   ошибки есть, иначе 0\n"
        "  --keys [ТИП]     ключи описаний окон: для каждого типа объекта (или только для ТИПА)\n"
        "                   его ключи, вид значения и что берётся по умолчанию\n"
        "  --help, -h       эта справка\n"
        "  ПРОГРАММА-ВОЗВРАТА  программа, которую запускает команда show_main, когда ученик\n"
        "                   выходит из репетитора\n"
        "Неизвестный ключ: справка и код выхода 2.\n");
}
