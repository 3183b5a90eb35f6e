#pragma once

#include <QString>
#include <QStringList>

// Assembler text for the statements test scripts use most, so a case reads
// close to the ActionScript it stands for. Values are assembler literals
// ("\"text\"", "12", "true", "null"); one starting with '@' is the value of
// the dotted name after it ("@fmt", "@tf.text").
namespace script {

QString value(const QString& dotted);
QString trace(const QString& dotted);
QString traceValue(const QString& literal);
// dotted = value
QString set(const QString& dotted, const QString& literal);
// dotted(args); the result is dropped, or traced.
QString call(const QString& dotted, const QStringList& args = {});
QString traceCall(const QString& dotted, const QStringList& args = {});
// name = dotted(args)
QString setCall(const QString& name, const QString& dotted, const QStringList& args = {});
// name = new Class(args)
QString setNew(const QString& name, const QString& className, const QStringList& args = {});

}  // namespace script
