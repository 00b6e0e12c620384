// Intake of the Java settings, driven through a JVM embedded in the test.
#include <gtest/gtest.h>
#include <jni.h>
#include <math.h>
#include <string.h>

#include "parameters/parameters.h"
#include "run/run.h"

namespace {

JNIEnv* env = NULL;

class Jvm : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char classpath[] = "-Djava.class.path=" FOAMFREEZE_TEST_CLASSPATH;
        JavaVMOption options[1];
        options[0].optionString = classpath;
        JavaVMInitArgs args;
        args.version = JNI_VERSION_10;
        args.nOptions = 1;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, (void**)&env, &args), JNI_OK);
    }
};

const auto* const jvm = ::testing::AddGlobalTestEnvironment(new Jvm);

class Intake : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(env, nullptr);
        cls = env->FindClass("TestSettings");
        ASSERT_NE(cls, nullptr);
        jmethodID make = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
        settings = env->NewObject(cls, make, env->NewStringUTF("unused"));
        ASSERT_NE(settings, nullptr);
        memset(&p, 0, sizeof p);
    }
    void TearDown() override { free_profiles(&p); }

    void set(const char* name, double value)
    {
        env->SetDoubleField(settings, env->GetFieldID(cls, name, "D"), value);
    }
    void set_int(const char* name, int value)
    {
        env->SetIntField(settings, env->GetFieldID(cls, name, "I"), value);
    }
    void set_long(const char* name, long value)
    {
        env->SetLongField(settings, env->GetFieldID(cls, name, "J"), value);
    }

    jclass cls = NULL;
    jobject settings = NULL;
    parameter p;
};

TEST_F(Intake, WorkedExample)
{
    set("etaMin", 0.001);
    set("surfTens", 0.03);
    set("density", 1000);
    set("cp", 4000);
    set("thermCond", 0.5);
    set("foamHeight", 0.1);
    set_int("numSpace", 100);
    set("timeInterv", 0.01);
    set_parameters(&p, env, settings);
    ASSERT_FALSE(env->ExceptionCheck());
    ASSERT_TRUE(profiles_complete(&p));

    EXPECT_NEAR(p.timeScale, 0.0681982, 0.0000005);
    EXPECT_NEAR(p.lengthScale, 0.00219947, 0.000000005);
    EXPECT_NEAR(p.heatNumber, 567.484, 0.0005);
    EXPECT_NEAR(p.height, 45.4655, 0.00005);
    EXPECT_NEAR(p.dz, 0.454655, 0.0000005);
    EXPECT_NEAR(p.dt, 0.146631, 0.0000005);

    // The constant is held in single precision, and 1.570795 is not pi/2.
    const double c = 0.1612558066844940185546875;
    EXPECT_EQ(p.timeScale, 150 * 0.001 / sqrt(c * 0.03 * 1000));
    EXPECT_EQ(p.lengthScale, sqrt(c * 0.03 / 1000));
    EXPECT_EQ(p.heatNumber, p.lengthScale * p.lengthScale * 1000 * 4000 / p.timeScale / 0.5);
    EXPECT_EQ(p.dz, p.height / 100);
}

TEST_F(Intake, TemperaturesScaleByTheLargest)
{
    set("tempInitial", 280);
    set("tempTop", 250);
    set("tempBottom", 260);
    set("tempFreeze", 273.15);
    set("etaC", 2);
    set_parameters(&p, env, settings);
    EXPECT_EQ(p.tScale, 280);
    EXPECT_EQ(p.tInitial, 1);
    EXPECT_EQ(p.tTop, 250 / 280.0);
    EXPECT_EQ(p.tBottom, 260 / 280.0);
    EXPECT_EQ(p.tFreeze, 273.15 / 280.0);
    EXPECT_EQ(p.etaWidth, 2 / 280.0);
    free_profiles(&p);

    for (const char* name : {"tempInitial", "tempTop", "tempBottom", "tempFreeze"})
        set(name, 263.15);
    set_parameters(&p, env, settings);
    EXPECT_EQ(p.tScale, 263.15);
    EXPECT_EQ(p.tInitial, 1);
    EXPECT_EQ(p.tTop, 1);
    EXPECT_EQ(p.tBottom, 1);
    EXPECT_EQ(p.tFreeze, 1);
}

TEST_F(Intake, PassThroughSettingsAndCoefficientsArriveBitForBit)
{
    const struct {
        const char* name;
        double value;
        double parameter::*field;
    } as_entered[] = {
        {"etaMax", 0.1234567, &parameter::etaMax},
        {"etaMin", 0.0011, &parameter::etaMin},
        {"latent", 333123.5, &parameter::latent},
        {"cW", 0.7, &parameter::cW},
        {"cp", 4187.3, &parameter::cp},
        {"gravity", 9.80665, &parameter::gravity},
        {"density", 1012.5, &parameter::density},
        {"thermCond", 0.58, &parameter::thermCond},
        {"surfTens", 0.0301, &parameter::surfTens},
    };
    for (const auto& s : as_entered) set(s.name, s.value);
    set("bubbleE", 0.1 + 0.2);
    set("phiE", -7.3e-5);
    set("bubbleB", 3e5);
    set("phiC", 2e-9);
    set_long("maxIter", 0);
    set_int("numSpace", 7);
    set_parameters(&p, env, settings);
    for (const auto& s : as_entered) EXPECT_EQ(p.*(s.field), s.value) << s.name;
    EXPECT_EQ(p.bubble[4], 0.1 + 0.2);
    EXPECT_EQ(p.phi[4], -7.3e-5);
    const double area = p.lengthScale * p.lengthScale;
    EXPECT_EQ(p.bubble[1], 3e5 * area);
    EXPECT_EQ(p.phi[2], 2e-9 / area);
    EXPECT_EQ(p.maxIter, 0);
    EXPECT_EQ(p.frontTop, 0);
    EXPECT_EQ(p.frontBottom, 7);
}

TEST_F(Intake, GravityLeavesTheScalesAlone)
{
    set("gravity", 9.81);
    set_parameters(&p, env, settings);
    parameter before = p; // keeps the first run's profiles, freed below
    set("gravity", 1.62);
    set_parameters(&p, env, settings);
    EXPECT_EQ(p.timeScale, before.timeScale);
    EXPECT_EQ(p.lengthScale, before.lengthScale);
    EXPECT_EQ(p.heatNumber, before.heatNumber);
    EXPECT_EQ(p.dz, before.dz);
    EXPECT_EQ(p.dt, before.dt);
    for (int k = 0; k < 5; k++) EXPECT_EQ(p.bubble[k], before.bubble[k]);
    free_profiles(&before);
}

TEST_F(Intake, MissingFieldLeavesNoProfilesAndTheErrorPending)
{
    jclass object = env->FindClass("java/lang/Object");
    jobject plain = env->AllocObject(object);
    set_parameters(&p, env, plain);
    EXPECT_TRUE(env->ExceptionCheck());
    env->ExceptionClear();
    EXPECT_EQ(p.alpha, nullptr);
    EXPECT_FALSE(profiles_complete(&p));
}

// The entry point checks the settings before the intake and the Java view checks the arrays
// again against what the intake read, so a field changed by another thread in between cannot
// make the run write past an array.
TEST_F(Intake, WhatTheIntakeReadIsCheckedAgainstTheArrays)
{
    set_int("numSpace", 100);
    set_parameters(&p, env, settings);
    java_view view = {};
    view.env = env;
    for (int k = 0; k < DISPLAY_ARRAYS; k++)
        view.shown.array[k] = env->NewDoubleArray(display_length(k, 50));
    const engine_observer observer = java_view_observer(&view);
    char message[256];
    EXPECT_EQ(observer.start(observer.context, &p, message, sizeof message), ENGINE_REFUSED);
    jthrowable error = env->ExceptionOccurred();
    ASSERT_NE(error, nullptr);
    env->ExceptionClear();
    EXPECT_TRUE(env->IsInstanceOf(error, env->FindClass("java/lang/IllegalArgumentException")));
    for (int k = 0; k < DISPLAY_ARRAYS; k++) EXPECT_EQ(view.shown.element[k], nullptr);

    p.numSpace = 50; // as if the field had changed: the grid now fits
    EXPECT_EQ(observer.start(observer.context, &p, message, sizeof message), ENGINE_DONE);
    EXPECT_FALSE(env->ExceptionCheck());
    java_view_release(&view);
    p.numSpace = 100;
}

} // namespace
