/*
 * Builds assembler source text for a stack machine by joining strings, where an operation's
 * operands are pushed before its name. A dotted path is read from left to right, so its first part
 * is a variable and the later parts are members. Calls split the path at its last dot into object
 * and method. Names and literals go in unescaped, so a string literal must bring its own quotes.
 */
#include "tests/platform/flash_avm1/ScriptText.h"

namespace script {

namespace {

QString pushValue(const QString& literal)
{
    return literal.startsWith(QLatin1Char('@')) ? value(literal.mid(1)) : QStringLiteral("push %1\n").arg(literal);
}

QString pushArguments(const QStringList& args)
{
    QString out;
    // Reversed, so that the first argument ends up nearest the top, just under the count: {"1",
    // "3"} gives push 3, push 1, push 2.
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        out += pushValue(*it);
    return out + QStringLiteral("push %1\n").arg(args.size());
}

QString invoke(const QString& dotted, const QStringList& args)
{
    const qsizetype dot = dotted.lastIndexOf(QLatin1Char('.'));
    // Without a dot the name is a plain function; "tf.text.charCodeAt" instead reads tf.text and
    // calls charCodeAt on it.
    if (dot < 0)
        return pushArguments(args) + QStringLiteral("push \"%1\"\ncallFunction\n").arg(dotted);
    return pushArguments(args) + value(dotted.left(dot)) + QStringLiteral("push \"%1\"\ncallMethod\n").arg(dotted.mid(dot + 1));
}

}  // namespace

QString value(const QString& dotted)
{
    const QStringList parts = dotted.split(QLatin1Char('.'));
    QString out = QStringLiteral("push \"%1\"\ngetVariable\n").arg(parts.front());
    for (qsizetype i = 1; i < parts.size(); ++i)
        out += QStringLiteral("push \"%1\"\ngetMember\n").arg(parts[i]);
    return out;
}

QString trace(const QString& dotted)
{
    return value(dotted) + QStringLiteral("trace\n");
}

QString traceValue(const QString& literal)
{
    return pushValue(literal) + QStringLiteral("trace\n");
}

QString set(const QString& dotted, const QString& literal)
{
    const qsizetype dot = dotted.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("push \"%1\"\n").arg(dotted) + pushValue(literal) + QStringLiteral("setVariable\n");
    return value(dotted.left(dot)) + QStringLiteral("push \"%1\"\n").arg(dotted.mid(dot + 1)) + pushValue(literal)
           + QStringLiteral("setMember\n");
}

QString call(const QString& dotted, const QStringList& args)
{
    return invoke(dotted, args) + QStringLiteral("pop\n");
}

QString traceCall(const QString& dotted, const QStringList& args)
{
    return invoke(dotted, args) + QStringLiteral("trace\n");
}

QString setCall(const QString& name, const QString& dotted, const QStringList& args)
{
    // The name is pushed before the call so that it lies beneath the result, the order setVariable
    // takes them in.
    return QStringLiteral("push \"%1\"\n").arg(name) + invoke(dotted, args) + QStringLiteral("setVariable\n");
}

QString setNew(const QString& name, const QString& className, const QStringList& args)
{
    return QStringLiteral("push \"%1\"\n").arg(name) + pushArguments(args)
           + QStringLiteral("push \"%1\"\nnewObject\nsetVariable\n").arg(className);
}

}  // namespace script
