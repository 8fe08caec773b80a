#pragma once

#include <QByteArrayView>

enum class HttpMethod { Get, Head, Post, Put, Patch, Delete, Options, Unknown };

// The request line's method token; methods are case-sensitive, so "get" is Unknown.
HttpMethod methodFromToken(QByteArrayView token);
